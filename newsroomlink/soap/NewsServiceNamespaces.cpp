// The gSOAP runtime links against one global namespace table; the binding installs its own copy
// of the same table in every context.
#include "NewsServiceBinding.nsmap"
