# Sources are found by glob so that a new file joins its layer without editing the build.
# The core layer is every file under api, platform, model, provider, routes and utils, plus the
# screen logic wherever it lives: every *_state file and the pieces a state is split into
# (*_channel, *_actions); the rest of app/ is the view layer.
file(GLOB_RECURSE _norvik_app_files CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
set(NORVIK_CORE_SOURCES)
set(NORVIK_UI_SOURCES)
foreach(_f IN LISTS _norvik_app_files)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/app ${_f})
    if(_rel MATCHES "^(api|platform|model|provider|routes|utils)/"
       OR _rel MATCHES "_(state|channel|actions)\\.(h|cpp)$")
        list(APPEND NORVIK_CORE_SOURCES ${_f})
    else()
        list(APPEND NORVIK_UI_SOURCES ${_f})
    endif()
endforeach()
