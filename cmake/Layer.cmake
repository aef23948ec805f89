# zelbo_add_layer(NAME SOURCES file... [PUBLIC target...] [PRIVATE target...])
# One layer: the static library zelbo_NAME, known as zelbo::NAME, whose
# headers are included from the tree's root ("engine/Pool.h"), built with our
# warnings. PUBLIC names the layers below it that its headers use.
function(zelbo_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(zelbo_${name} STATIC ${arg_SOURCES})
  add_library(zelbo::${name} ALIAS zelbo_${name})
  target_include_directories(zelbo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zelbo_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE} zelbo::warnings)
endfunction()
