/*
 * Fakes an error box: each shown message is copied, in call order, for tests to check.
 */
#pragma once

#include "tests/support/PortFakes.h"
#include "ui/ErrorBox.h"

#include <string>
#include <vector>

namespace zelbo::test {

class TRecordingErrorBox final : public IErrorBox {
  public:
    std::vector<std::string> Messages;
    void Show(std::string_view message) override { Messages.emplace_back(message); }
};

} // namespace zelbo::test
