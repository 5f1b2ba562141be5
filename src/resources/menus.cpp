#include "resources/menus.h"

#include <array>

namespace resources
{

namespace
{

using enum MenuItemKind;

constexpr MenuItem Item(int command, std::u16string_view text)
{
    return {Command, command, text, {}};
}
constexpr MenuItem SeparatorItem()
{
    return {Separator, 0, {}, {}};
}

constexpr std::array kFileItems = {
    Item(commands::FileNew, u"New..."),
    Item(commands::FileOpen, u"Open..."),
    Item(commands::FileSave, u"Save"),
    Item(commands::FileSaveAs, u"Save as..."),
    SeparatorItem(),
    Item(commands::FileImport, u"Import..."),
    Item(commands::FileImportFolder, u"Import folder..."),
    Item(commands::FileExport, u"Export..."),
    Item(commands::FilePrint, u"Print..."),
    SeparatorItem(),
    Item(commands::AppAbout, u"&About Ventari..."),
    SeparatorItem(),
    Item(commands::AppExit, u"E&xit"),
};
constexpr std::array kEditItems = {
    Item(commands::EditUndo, u"&Undo"),
    Item(commands::EditRedo, u"&Redo"),
    SeparatorItem(),
    Item(commands::EditFind, u"&Find\tCtrl+F"),
};
constexpr std::array kViewItems = {
    Item(commands::ZoomIn, u"Zoom &In\tCtrl++"),         Item(commands::ZoomOut, u"Zoom &Out\tCtrl+-"),
    Item(commands::ZoomReset, u"&Reset Zoom\tCtrl+0"),   SeparatorItem(),
    Item(commands::TurnScreen, u"&Turn Screen\tCtrl+R"),
};
// A bar entry carries command 0, since a popup only opens its items; the span keeps a view of the
// item array and copies nothing.
constexpr std::array kMainBar = {MenuItem{Popup, 0, u"&File", kFileItems}, MenuItem{Popup, 0, u"&Edit", kEditItems},
                                 MenuItem{Popup, 0, u"&View", kViewItems}};

constexpr std::array kJumpItems = {
    Item(commands::ViewJump, u"View..."),
    Item(commands::ChangeJump, u"Change..."),
    Item(commands::ShowPicture, u"Show picture..."),
    Item(commands::ShowProfile, u"Show Profile..."),
    Item(commands::ExportTrack, u"Export Track..."),
    SeparatorItem(),
    Item(commands::DeleteJump, u"Delete"),
};
constexpr std::array kJumpBar = {MenuItem{Popup, 0, u"Jump", kJumpItems}};

constexpr std::array kMenus = {
    Menu{menus::MainFrame, kMainBar},
    Menu{menus::JumpContext, kJumpBar},
};

constexpr std::array kMainAccelerators = {
    Accelerator{u'N', commands::FileNew},        Accelerator{u'O', commands::FileOpen},
    Accelerator{u'S', commands::FileSave},       Accelerator{u'P', commands::FilePrint},
    Accelerator{u'Z', commands::EditUndo},       Accelerator{u'Y', commands::EditRedo},
    Accelerator{u'Z', commands::EditRedo, true}, Accelerator{u'F', commands::EditFind},
};

// Only the main frame has shortcuts: FindAcceleratorTable(191), the jump context menu, gives null
// while FindMenu(191) gives kJumpBar.
constexpr std::array kAcceleratorTables = {
    AcceleratorTable{menus::MainFrame, kMainAccelerators},
};

} // namespace

const Menu* FindMenu(int id)
{
    for (const Menu& menu : kMenus) {
        if (menu.id == id) {
            return &menu;
        }
    }
    return nullptr;
}

const AcceleratorTable* FindAcceleratorTable(int id)
{
    for (const AcceleratorTable& table : kAcceleratorTables) {
        if (table.id == id) {
            return &table;
        }
    }
    return nullptr;
}

std::u16string ShortcutText(int command)
{
    for (const AcceleratorTable& table : kAcceleratorTables) {
        for (const Accelerator& entry : table.entries) {
            if (entry.command == command) {
                return std::u16string(entry.shift ? u"Ctrl+Shift+" : u"Ctrl+") + entry.key;
            }
        }
    }
    return {};
}

} // namespace resources
