// The lock and event classes are defined inline in SyncObjs.h; this unit
// keeps the header checked on its own.
#include "SyncObjs.h"
