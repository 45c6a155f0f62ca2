/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it without
 * throwing when destroyed.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <stdexcept>

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mg-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
