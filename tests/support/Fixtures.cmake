# shadowkit_test_fixtures: the fixture writers, test codecs and test pictures that the tests, the
# benchmarks and the fuzz targets share (tests/support/, included as "support/X.h"), with the
# libraries they build files with. Header-only; it needs no GoogleTest.
add_library(shadowkit_test_fixtures INTERFACE)
target_include_directories(shadowkit_test_fixtures INTERFACE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(shadowkit_test_fixtures INTERFACE shadowkit::loaders shadowkit::files
  shadowkit::texture JPEG::JPEG PNG::PNG ZLIB::ZLIB)
