/*
 * Moves a deck block, as raw bytes, to and from the system clipboard; both directions use the same
 * mime type.
 */
#include "automation/ui/DeckClipboardAccess.h"

#include "automation/deck/DeckClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void PutDeckBlockOnClipboard(const std::vector<uint8_t>& block)
{
    auto* pData = new QMimeData;
    pData->setData(DeckClipboard::kMimeType,
                   QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(pData);
}

bool GetDeckBlockFromClipboard(std::vector<uint8_t>& block)
{
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    if (!pData || !pData->hasFormat(DeckClipboard::kMimeType))
        return false;
    // An empty block of the type still counts as found.
    const QByteArray bytes = pData->data(DeckClipboard::kMimeType);
    block.assign(bytes.begin(), bytes.end());
    return true;
}
