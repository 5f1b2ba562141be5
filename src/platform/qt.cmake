# The Qt side: the device screen, full-screen and modal windows, template dialogs with data
# exchange, command routing, and the desktop implementations of the device services.
add_library(ventari_platform STATIC
    beep.cpp
    commandbar.cpp
    dataexchange.cpp
    datepicker.cpp
    devicescreen.cpp
    dialogbase.cpp
    dialogbuilder.cpp
    fonts.cpp
    htmlview.cpp
    modalwindow.cpp
    popupmenu.cpp
    qtfiledialogs.cpp
    qtlocale.cpp
    qtmessagebox.cpp
    qtprofile.cpp
    qtservices.cpp
    qtshell.cpp
    qtwaitcursor.cpp
    readonlylook.cpp
    screenwindow.cpp
    stylus.cpp
    tapandhold.cpp
    templatewindow.cpp
    updown.cpp
    # Headers with Q_OBJECT, for moc.
    commandbar.h
    devicescreen.h
    dialogbase.h
    htmlview.h
    modalwindow.h
    screenwindow.h
    tapandhold.h
    templatewindow.h
    updown.h)
target_link_libraries(ventari_platform PUBLIC Qt6::Widgets Qt6::Gui ventari_platform_core ventari_resources ventari_strings)
