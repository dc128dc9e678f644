#include <gtest/gtest.h>

#include "tests/support/server_fixture.h"

namespace {

// On PostgreSQL without a cluster to run on, every test of the binary is skipped.
class EngineEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (testsRunOnPostgres() && postgresForTests().isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster for the tests (TICKETD_TEST_PG is not set)";
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
