#include "support/QApplicationEnvironment.h"

namespace
{
// The on-air screen's window tests need the application object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);
} // namespace
