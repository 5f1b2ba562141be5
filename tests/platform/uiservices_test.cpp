/*
 * Tests the services that need no window: the recording input panel, the fake platform, the rule
 * for extensions of saved names, and the defaults behind the global accessors. CFakePlatform puts
 * itself behind those accessors, so the code under test calls them as usual while the test sets
 * answers and reads the records through the fake.
 */
#include "platform/core/fakeservices.h"
#include "platform/core/uiservices.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(RecordingInputPanel, EachWindowGetsThePanelBackAsItLeftIt)
{
    CRecordingInputPanel panel;
    InputPanelState sheet;
    InputPanelState pad;

    panel.OnActivate(sheet, true); // nothing saved yet: the panel stays as it is
    EXPECT_FALSE(panel.IsUp());
    panel.Raise();
    // Deactivation stores the panel's state in the window's own InputPanelState, here "up" for the
    // sheet; activation puts it back.
    panel.OnActivate(sheet, false);
    panel.OnActivate(pad, true);
    panel.Lower();
    panel.OnActivate(pad, false);

    panel.OnActivate(sheet, true);
    EXPECT_TRUE(panel.IsUp());
    panel.OnActivate(sheet, false);
    panel.OnActivate(pad, true);
    EXPECT_FALSE(panel.IsUp());

    // A panel raised by the user while the pad is active is remembered for the pad.
    panel.Raise();
    // Stores the raised state for the pad without a deactivation, so the Lower that follows does
    // not touch what the pad remembers.
    panel.OnSettingChange(pad);
    panel.Lower();
    panel.OnActivate(pad, true);
    EXPECT_TRUE(panel.IsUp());
}

TEST(FakePlatform, AnswersFileDialogsInOrderAndRecordsTheRequests)
{
    CFakePlatform fake;
    // Used up one per call, for open and save dialogs alike; nullopt stands for a cancelled
    // dialog.
    fake.fileDialogs.answers = {u"/logs/a.vtz", std::nullopt};
    FileDialogRequest request{u"Ventari Files (*.vtz)|*.vtz|",   u"vtz", u"*.vtz",
                              FileDialogOption::OverwritePrompt, {},     {}};

    std::u16string path = u"unchanged";
    EXPECT_TRUE(FileDialogs().GetSaveFileName(request, path));
    EXPECT_EQ(path, u"/logs/a.vtz");
    path = u"unchanged";
    EXPECT_FALSE(FileDialogs().GetOpenFileName(request, path));
    EXPECT_FALSE(FileDialogs().GetOpenFileName(request, path)); // no answers left: cancelled
    EXPECT_EQ(path, u"unchanged");

    // The call that found no answer is recorded as well.
    ASSERT_EQ(fake.fileDialogs.calls.size(), 3u);
    EXPECT_TRUE(fake.fileDialogs.calls[0].save);
    EXPECT_FALSE(fake.fileDialogs.calls[1].save);
    EXPECT_EQ(fake.fileDialogs.calls[0].request.defaultExtension, u"vtz");

    fake.shell.succeeds = false;
    EXPECT_FALSE(Shell().OpenDocument(u"/logs/photo.jpg"));
    // A failing shell still records the path.
    EXPECT_EQ(fake.shell.opened, std::vector<std::u16string>{u"/logs/photo.jpg"});
}

TEST(FileDialogRequest, ASavedNameEndsInOneOfTheRequestsExtensions)
{
    FileDialogRequest books;
    books.defaultExtension = u"vtz";
    books.extensions = {u"vtz", u"vtl"};
    FileDialogRequest tables;
    tables.defaultExtension = u"csv";
    struct Case
    {
        // Only a reference, so both requests have to outlive the table.
        const FileDialogRequest& request;
        std::u16string_view typed;
        std::u16string_view named;
    };
    // Only the last extension counts, and case does not matter. A name that is nothing but ".vtz"
    // has no extension yet, a dot in a folder's name is no extension either, and an empty name
    // stays empty.
    const Case cases[] = {
        {books, u"card", u"card.vtz"},
        {books, u"season.vtz", u"season.vtz"},
        {books, u"Season.VTL", u"Season.VTL"},
        {books, u"season.2024", u"season.2024.vtz"},
        {books, u"notes.vtz.txt", u"notes.vtz.txt.vtz"},
        {books, u".vtz", u".vtz.vtz"},
        {books, u"/logs/card", u"/logs/card.vtz"},
        {books, u"logs.vtz/card", u"logs.vtz/card.vtz"},
        {books, u"", u""},
        // Without extensions the dialog's own rule holds: only a name without one gets the default.
        {tables, u"season", u"season"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithRequiredExtension(c.typed, c.request), c.named) << std::string(c.typed.begin(), c.typed.end());
    }
}

TEST(UiServices, DefaultsWorkWithoutSetUp)
{
    std::u16string path = u"unchanged";
    EXPECT_FALSE(FileDialogs().GetOpenFileName({}, path));
    EXPECT_EQ(path, u"unchanged");
    EXPECT_FALSE(Shell().OpenDocument(u"/logs/photo.jpg"));
    InputPanel().Raise();
    EXPECT_TRUE(InputPanel().IsUp());
    // The default panel keeps its state between calls, so it is left lowered for later tests.
    InputPanel().Lower();
}
