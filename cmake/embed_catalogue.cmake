# Writes OUTPUT, a C++ source whose japanese_po() gives the bytes of INPUT (a .po file), so that
# the program needs no catalogue installed beside it. A missing INPUT gives an empty catalogue.
set(bytes "")
set(size 0)
if(EXISTS "${INPUT}")
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
endif()
file(WRITE "${OUTPUT}.new"
     "// Made from ${INPUT} by cmake/embed_catalogue.cmake; do not edit.\n"
     "#include \"texts/catalogue.hpp\"\n\n"
     "namespace replypad {\n\n"
     "std::string_view japanese_po() {\n"
     "  static constexpr char kBytes[] = {${bytes}'\\0'};\n"
     "  return {kBytes, ${size}};\n"
     "}\n\n"
     "}  // namespace replypad\n")
# Rewritten only when it changed, so that nothing is rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
