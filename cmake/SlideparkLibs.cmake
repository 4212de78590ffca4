# Helpers: one static library per source folder, sources found by glob so that
# adding a file needs no edit here. Libraries are declared bottom-up; SP_LIBS
# keeps that order so a test can link everything up to the folder it tests.
#
# Layering: includes are written from src ("engine/core/Log.h", "data/DataManager.h"), but no target
# has src itself on its include path. Each library gets an include root of its own in the build
# folder, build/include/<target>/<folder> -> src/<folder> (a symbolic link), and only that root is
# public: a target sees the headers of itself and of the libraries it depends on, so an include of
# any other library's header does not compile.

set_property(GLOBAL PROPERTY SP_LIBS "")
set(SP_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# The include root of <target>, holding <folder> (relative to the calling CMakeLists' folder).
function(sp_include_root target folder out)
  set(root ${SP_INCLUDE_ROOTS}/${target})
  set(link ${root}/${folder})
  set(dest ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL dest)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${dest} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# sp_library(<target> <folder> [DEPS ...])
function(sp_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${folder}/*.h)
  sp_include_root(${target} ${folder} root)
  if(srcs)
    add_library(${target} STATIC ${srcs} ${hdrs})
    target_include_directories(${target} PUBLIC ${root})
    target_compile_definitions(${target} PUBLIC SP_RESOURCES_DIR="${SP_RESOURCES_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_compile_definitions(${target} INTERFACE SP_RESOURCES_DIR="${SP_RESOURCES_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY SP_LIBS ${target})
endfunction()

# Every library's include root, for code that serves every layer (the tests' support library).
function(sp_all_include_roots out)
  get_property(all GLOBAL PROPERTY SP_LIBS)
  set(result "")
  foreach(l ${all})
    list(APPEND result ${SP_INCLUDE_ROOTS}/${l})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Executables link every library whole: reflection registrations live in
# static initialisers that a plain static link would drop.
# sp_link_whole(<target> <libs...>)
function(sp_link_whole target)
  sp_link_whole_seeing(${target} "${ARGN}" "${ARGN}")
endfunction()

# The same, where the target's sources see only the headers of <seen> (and what those depend on);
# the other libraries are linked for their objects and their own link dependencies alone.
# sp_link_whole_seeing(<target> "<libs...>" "<seen...>")
function(sp_link_whole_seeing target libs seen)
  set(archives "")
  foreach(lib ${libs})
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND archives $<TARGET_FILE:${lib}>)
    endif()
    if(lib IN_LIST seen)
      target_link_libraries(${target} PRIVATE ${lib})
    else()
      target_link_libraries(${target} PRIVATE $<LINK_ONLY:${lib}>)
    endif()
    add_dependencies(${target} ${lib})
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()

# The libraries from the bottom up to and including <lib>.
function(sp_libs_upto lib out)
  get_property(all GLOBAL PROPERTY SP_LIBS)
  set(result "")
  foreach(l ${all})
    list(APPEND result ${l})
    if(l STREQUAL lib)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
