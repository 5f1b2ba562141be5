#pragma once

// The About box: the logo with the product version and the maker's lines, over the whole client
// area. Any key or tap closes it.

#include "platform/qt/modalwindow.h"
#include "values/versioninfo.h"

#include <QFont>

class CAboutDlg : public platform::CModalWindow
{
    Q_OBJECT

public:
    static constexpr int TemplateId = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void StopWatching();

    QFont m_textFont;
    CVersionInfo m_version;
    int m_logoId;
    bool m_watching = false;
};
