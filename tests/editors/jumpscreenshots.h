/*
 * Extends a test fixture that owns a screen so its tests can save what the screen shows, in either
 * orientation, as a PNG.
 */
#pragma once

// The fixture of the jump editor's pictures: Save puts the device screen into
// <ScreenshotFolder>/jump-<name>-<orientation>.png.

#include "screenshots.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

template <class Fixture> class JumpScreenshots : public Fixture
{
protected:
    // The base depends on Fixture, so screen is found only through this->; each test leaves the
    // screen upright.
    ~JumpScreenshots() override { this->screen.SetLandscape(false); }

    void Save(const QString& name)
    {
        this->screen.UpdateCommandUI();
        QApplication::processEvents();
        const QString orientation = this->screen.IsLandscape() ? "-landscape" : "-portrait";
        const QString file = m_folder + "/jump-" + name + orientation + ".png";
        EXPECT_TRUE(this->screen.grab().save(file)) << file.toStdString();
    }

    const QString m_folder = ScreenshotFolder();
};
