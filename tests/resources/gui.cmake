# Artwork tests: they render on the offscreen platform.
add_library(ventari_art_test_support STATIC guitestmain.cpp shapes.cpp shapes.h)
target_link_libraries(ventari_art_test_support PUBLIC Qt6::Gui GTest::gtest)

add_executable(bitmaps_test bitmaps_test.cpp)
target_link_libraries(bitmaps_test PRIVATE ventari_resources_gui ventari_art_test_support)
gtest_discover_tests(bitmaps_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS gui TIMEOUT ${VENTARI_TEST_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The contact sheet of all artwork, for people to look at: screenshots/artwork.png.
add_executable(artwork_sheet_test artworksheet_test.cpp)
target_link_libraries(artwork_sheet_test PRIVATE ventari_resources_gui ventari_values ventari_art_test_support)
target_compile_definitions(artwork_sheet_test PRIVATE VENTARI_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
gtest_discover_tests(artwork_sheet_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS screenshots TIMEOUT ${VENTARI_TEST_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
