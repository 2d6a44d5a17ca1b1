#include "support/QApplicationEnvironment.h"

#include <gtest/gtest.h>

// The windows of the library need an application object; the engines do not mind one.
namespace
{
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
} // namespace
