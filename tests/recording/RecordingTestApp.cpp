#include "support/QApplicationEnvironment.h"

namespace
{
// The clip recorder's window tests need the application object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
} // namespace
