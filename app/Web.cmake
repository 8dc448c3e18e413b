# The quick-game build as a web bundle: lanerunner-quickgame.js, .wasm and .data, with the page
# and the scripts of web/ beside them (scripts/build-web puts the bundle together).

# What the page's file system holds: the game's data files, the fonts it draws with and the
# scenarios a tester may run in the page. The fonts are the game's cut of its font
# (content/CMakeLists.txt), or else a folder of whole font files with a fonts.json naming them.
set(LANERUNNER_WEB_FONTS "" CACHE PATH
  "folder of whole font files and fonts.json to bundle instead of the game's cut font")
set(web ${PROJECT_SOURCE_DIR}/web)
set(web_data
  "${PROJECT_SOURCE_DIR}/content/data@/content/data"
  "${PROJECT_SOURCE_DIR}/tests/app/scenarios@/scenarios")
file(GLOB_RECURSE web_data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/data/*
  ${PROJECT_SOURCE_DIR}/tests/app/scenarios/*)
if(LANERUNNER_WEB_FONTS)
  if(NOT EXISTS "${LANERUNNER_WEB_FONTS}/fonts.json")
    message(FATAL_ERROR "LANERUNNER_WEB_FONTS (${LANERUNNER_WEB_FONTS}) has no fonts.json")
  endif()
  list(APPEND web_data "${LANERUNNER_WEB_FONTS}@/content/data/fonts")
  file(GLOB_RECURSE _web_fonts CONFIGURE_DEPENDS ${LANERUNNER_WEB_FONTS}/*)
else()
  get_property(_web_fonts GLOBAL PROPERTY LANERUNNER_FONT_FILES)
  foreach(font ${_web_fonts})
    get_filename_component(_name ${font} NAME)
    list(APPEND web_data "${font}@/content/data/fonts/${_name}")
  endforeach()
endif()
list(APPEND web_data_files ${_web_fonts})

add_executable(lanerunner-quickgame QuickGameMain.cpp)
lanerunner_target(lanerunner-quickgame)
target_link_libraries(lanerunner-quickgame PRIVATE lr_app)
if(NOT LANERUNNER_WEB_FONTS)
  add_dependencies(lanerunner-quickgame lr_fonts)
endif()
list(TRANSFORM web_data PREPEND "--preload-file=" OUTPUT_VARIABLE web_preload)
target_link_options(lanerunner-quickgame PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # SDL's audio resumes the page's audio context on the first touch, click or key.
  # (a file: its names start with a dollar sign, which no shell or ninja line keeps as it is)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"FS\",\"UTF8ToString\"]"
  -lidbfs.js
  --pre-js=${web}/storage.js --pre-js=${web}/runtime-bridge.js
  ${web_preload})
set_target_properties(lanerunner-quickgame PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${web}/storage.js;${web}/runtime-bridge.js;${web_data_files}")

# Draws the runtime profile's pictures into files, for the page's stand-in runtime to serve
# from the bundle's folder; run under node when the bundle is put together.
add_executable(lanerunner-web-pictures WebPictures.cpp)
lanerunner_target(lanerunner-web-pictures)
target_link_libraries(lanerunner-web-pictures PRIVATE lr_sim)
target_link_options(lanerunner-web-pictures PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=node)
set_target_properties(lanerunner-web-pictures PROPERTIES SUFFIX ".js")
