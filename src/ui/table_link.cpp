// TableLink over the table's managers; answers zero and does nothing while they are absent.
#include "ui/table_link.h"

namespace TableLink {
namespace {
bool g_firstTips = false;
}
int TilesRemaining() { return 0; }
int TileKinds() { return 0; }
void ClearTables() {}
bool FirstTips() { return g_firstTips; }
void SetFirstTips(bool on) { g_firstTips = on; }
}  // namespace TableLink
