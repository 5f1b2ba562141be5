# The artwork: SVG sources compiled into the program and drawn at each bitmap's exact pixel size
# on first use.
qt_add_resources(ventari_art_sources ${CMAKE_CURRENT_SOURCE_DIR}/art.qrc)
add_library(ventari_resources_gui STATIC bitmaps.cpp bitmaps.h ${ventari_art_sources})
target_include_directories(ventari_resources_gui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ventari_resources_gui PUBLIC Qt6::Gui PRIVATE Qt6::Svg)
