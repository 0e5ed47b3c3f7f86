# Settings every target of the project shares.
add_library(ambrolin_build_settings INTERFACE)
target_compile_features(ambrolin_build_settings INTERFACE cxx_std_20)
target_compile_options(ambrolin_build_settings INTERFACE -Wall -Wextra -pedantic)
target_compile_definitions(ambrolin_build_settings INTERFACE
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
  QT_USE_QSTRINGBUILDER
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII)
target_include_directories(ambrolin_build_settings INTERFACE ${PROJECT_SOURCE_DIR})

# mold links the many test programs several times faster than the default linker.
find_program(AMBROLIN_MOLD mold)
if(AMBROLIN_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(ambrolin_build_settings INTERFACE -fuse-ld=mold)
endif()

if(AMBROLIN_SANITIZE)
  target_compile_options(ambrolin_build_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ambrolin_build_settings INTERFACE -fsanitize=address,undefined)
endif()

# Everything is instrumented for libFuzzer's coverage; only the fuzz programs link its main.
if(AMBROLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "AMBROLIN_FUZZ needs clang (tools/fuzz.sh sets it)")
  endif()
  target_compile_options(ambrolin_build_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(ambrolin_build_settings INTERFACE -fsanitize=address,undefined)
endif()

if(AMBROLIN_TSAN)
  if(AMBROLIN_SANITIZE OR AMBROLIN_FUZZ)
    message(FATAL_ERROR "AMBROLIN_TSAN cannot be combined with AddressSanitizer")
  endif()
  target_compile_options(ambrolin_build_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ambrolin_build_settings INTERFACE -fsanitize=thread)
endif()

# Adds a static library for one layer from the sources in its folder.
# Widget code goes to <name>_ui instead, so that the logic of the layer links Qt::Core
# only: the sources in the folder's ui/ subfolder, and those whose name ends in "Ui.cpp"
# (a widget class X declared in X.h and implemented in XUi.cpp).
function(ambrolin_layer name)
  cmake_parse_arguments(ARG "" "" "CORE_LIBS;UI_LIBS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(core_sources)
  set(ui_sources)
  foreach(src IN LISTS all_sources)
    if(src MATCHES "Ui\\.cpp$")
      list(APPEND ui_sources ${src})
    else()
      list(APPEND core_sources ${src})
    endif()
  endforeach()
  # A header X.h belongs with XUi.cpp when that exists (so moc runs in the widget library).
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(core_headers)
  set(ui_headers)
  foreach(h IN LISTS headers)
    string(REGEX REPLACE "\\.h$" "Ui.cpp" ui_twin ${h})
    if(EXISTS ${ui_twin})
      list(APPEND ui_headers ${h})
    else()
      list(APPEND core_headers ${h})
    endif()
  endforeach()
  file(GLOB ui_folder_files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  list(APPEND ui_sources ${ui_folder_files})
  if(core_sources)
    add_library(${name} STATIC ${core_sources} ${core_headers})
    target_link_libraries(${name} PUBLIC ambrolin_build_settings Qt6::Core ${ARG_CORE_LIBS})
  else()
    # Only headers: their code is compiled where they are included.
    add_library(${name} INTERFACE ${core_headers})
    target_link_libraries(${name} INTERFACE ambrolin_build_settings Qt6::Core ${ARG_CORE_LIBS})
  endif()
  if(ui_sources)
    add_library(${name}_ui STATIC ${ui_sources} ${ui_headers})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_LIBS})
  endif()
endfunction()
