# The schema migrations: one .sql file per version (NNNN_<description>.sql),
# embedded byte for byte at build time, since their checksums are recorded
# in every database that applied them. Run as a script
# (cmake -DSOURCE_DIR=... -DOUTPUT=... -P migrations.cmake) it writes the table.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB files "${SOURCE_DIR}/[0-9][0-9][0-9][0-9]_*.sql")
  list(SORT files)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(file ${files})
    get_filename_component(name "${file}" NAME_WE)
    string(SUBSTRING "${name}" 0 4 digits)
    string(REGEX REPLACE "^0+" "" version "${digits}")
    string(SUBSTRING "${name}" 5 -1 description)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char kSql${index}[] = {${bytes}};\n")
    string(APPEND entries "    {${version}, \"${description}\", kSql${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(text "// Generated from src/main/migrations/*.sql by migrations.cmake.\n")
  string(APPEND text "#include \"main/migrations/embedded_migrations.h\"\n\nnamespace quintavo::migrations {\nnamespace {\n\n")
  string(APPEND text "${arrays}\n}  // namespace\n\n")
  string(APPEND text "const EmbeddedMigration kEmbeddedMigrations[] = {\n${entries}};\n")
  string(APPEND text "const std::size_t kEmbeddedMigrationCount = ${index};\n\n}  // namespace quintavo::migrations\n")
  file(WRITE "${OUTPUT}.tmp" "${text}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

file(GLOB QUINTAVO_MIGRATION_FILES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/[0-9][0-9][0-9][0-9]_*.sql")
set(QUINTAVO_MIGRATIONS_CPP "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_migrations.cpp")
add_custom_command(
  OUTPUT "${QUINTAVO_MIGRATIONS_CPP}"
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}" "-DOUTPUT=${QUINTAVO_MIGRATIONS_CPP}"
          -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS ${QUINTAVO_MIGRATION_FILES} "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Embedding the schema migrations"
  VERBATIM)
list(APPEND MAIN_GENERATED_SOURCES "${QUINTAVO_MIGRATIONS_CPP}")
