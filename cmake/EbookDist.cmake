# The second build's program folder (dist-ebook/): every file of the first
# build's program folder, with the second build's program in place of the
# first's and the e-book converter in "ebook\". Only the program and its app
# library are compiled again; everything else is copied.

# The targets that write into the first program folder, below `dir`.
function(sf_dist_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
      get_target_property(where ${t} RUNTIME_OUTPUT_DIRECTORY)
      if(where STREQUAL SF_DIST_DIR)
        list(APPEND found ${t})
      endif()
    endif()
  endforeach()
  foreach(sub ${subdirs})
    sf_dist_targets(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

sf_dist_targets(${CMAKE_SOURCE_DIR} sf_first_dist_targets)
add_custom_target(dist_ebook ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${SF_DIST_DIR} ${SF_EBOOK_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:SealforgeEbook> ${SF_EBOOK_DIST_DIR}/Sealforge.exe
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SF_EBOOK_DIST_DIR}/ebook
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ebook_convert> ${SF_EBOOK_DIST_DIR}/ebook/ebook-convert.exe
  COMMENT "Program folder of the second build"
  VERBATIM)
add_dependencies(dist_ebook SealforgeEbook ebook_convert ${sf_first_dist_targets})
foreach(t lang_files pressrun_archive dist_7z)
  if(TARGET ${t})
    add_dependencies(dist_ebook ${t})
  endif()
endforeach()
