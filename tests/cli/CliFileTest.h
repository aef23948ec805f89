#pragma once

#include "tests/delivery/TestFolder.h"
#include "tests/engine/ScriptedSource.h"

#include <gtest/gtest.h>

#include <string>

namespace zelbo::cli::test {

// What a replaced file held before, so a failure that touched it shows.
inline const std::string kOld = "the old file\n";

// -o into a folder of the test's own; its portable cases and each system's
// own share the suite.
class CliFileTest : public testing::Test {
  protected:
    zelbo::test::TTestFolder Folder;
    TScriptedSource Source;
    const std::string Path = Folder / "table.txt";
};

} // namespace zelbo::cli::test
