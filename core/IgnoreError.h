#pragma once

// Marks a failure that the caller has caught and deliberately drops.
inline void IgnoreError() {}
