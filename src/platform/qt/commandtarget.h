#pragma once

// Command routing: a command id from a menu entry, toolbar button, accelerator or button goes
// along a chain of targets (view, then frame, then application; a modal window alone while it
// runs) until one handles it. Before a menu opens and whenever the program is idle, the same chain
// is asked for the state of every entry on show.

#include <string>
#include <utility>

namespace platform
{

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The state of one menu entry or toolbar button while the chain is asked about it.
class CCmdUI
{
public:
    explicit CCmdUI(int id) : m_id(id) {}

    int GetId() const { return m_id; }
    void Enable(bool on = true)
    {
        m_enabled = on;
        m_answered = true;
    }
    void SetCheck(bool on = true)
    {
        m_checked = on;
        m_answered = true;
    }
    // The entry's text for now, in place of its resource text (menus only).
    void SetText(std::u16string text) { m_text = std::move(text); }

    bool IsEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    // Empty while no target gave a text.
    const std::u16string& GetText() const { return m_text; }
    // True once a target has set the state; the chain stops there.
    bool IsAnswered() const { return m_answered; }

private:
    int m_id;
    bool m_enabled = true; // an entry no target answers for stays enabled
    bool m_checked = false;
    bool m_answered = false;
    std::u16string m_text;
};

class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // True when the command was handled; the chain stops there.
    virtual bool OnCommand(int id) = 0;
    // Sets the state of the entry when this target decides it; leaves cmdUI untouched otherwise.
    virtual void OnUpdateCommand(CCmdUI& cmdUI) = 0;
};

} // namespace platform
