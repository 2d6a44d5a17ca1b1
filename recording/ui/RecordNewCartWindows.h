#pragma once

// Fills the program's seam for the record-a-new-cut dialog ("&Record..." and the media log's
// "&New") and the sales screen's Record Audio.
void RegisterRecordNewCart();
