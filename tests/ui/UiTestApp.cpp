/*
 * Registers the application environment with GoogleTest during static initialisation, before tests
 * run.
 */
#include "support/QApplicationEnvironment.h"

#include <gtest/gtest.h>

namespace
{
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
}
