/*
 * Switches one router input to one output through the station's router driver when its playlist
 * line runs, and lets the user pick that route in a dialog. Process hands the three stored numbers
 * to the driver and finishes in the same call. Router, input and output are zero-based in the
 * line, in the tagged record and towards the driver; the parameter text adds one. Edit remembers
 * the confirmed route for new lines, and a stored number that has no entry in the dialog's lists
 * survives editing.
 */
#include "commands/CCommandRouter.h"

#include "automation/AutomationServices.h"
#include "commands/DeviceCommandServices.h"
#include "stationio/CSerialRouter.h"

#include <fmt/printf.h>

namespace
{

// The values last confirmed in a Router editor during this run; new lines start with them.
struct LAST_ROUTE
{
    int nRouter = 0;
    int nInput = 0;
    int nOutput = 0;
};

LAST_ROUTE& LastRoute()
{
    static LAST_ROUTE last;
    return last;
}

// The router's input or output names; none when the driver has no such router.
const std::vector<std::string>* RouterNames(const DEVICE_COMMAND_SERVICES& device, int nRouter, bool bInputs)
{
    // The range check comes before GetRouter, so a stored number beyond the configured routers
    // never reaches it. Callers must expect nullptr.
    if (!device.pRouter || nRouter < 0 || nRouter >= device.pRouter->GetRouterCount())
        return nullptr;
    const tagRouterInfo& router = device.pRouter->GetRouter(nRouter);
    return bInputs ? &router.inputNames : &router.outputNames;
}

std::string EndName(const std::vector<std::string>* pNames, int nIndex, const char* pszKind)
{
    if (pNames && nIndex >= 0 && nIndex < static_cast<int>(pNames->size()))
        return (*pNames)[static_cast<size_t>(nIndex)];
    // Without a name the one-based number stands in: index 4 shows as "5 Input".
    return fmt::sprintf("%d %s", nIndex + 1, pszKind);
}

// Turns a stored index into a list selection: 5 in a list of four entries gives -1, as does any
// index in an empty list.
int SelectionOf(int nValue, size_t nEntries)
{
    return nValue >= 0 && nValue < static_cast<int>(nEntries) ? nValue : -1;
}

} // namespace

CCommandRouter::CCommandRouter(const DEVICE_COMMAND_SERVICES& device)
    : m_nRouter(LastRoute().nRouter), m_nInput(LastRoute().nInput), m_nOutput(LastRoute().nOutput), m_device(device)
{
}

int CCommandRouter::Process(int nLine)
{
    // Switching happens inside this branch, so the route is requested once per run. Without a
    // driver the line logs that and still completes.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        if (m_device.pRouter)
            m_device.pRouter->Connect(m_nRouter, m_nInput, m_nOutput);
        else
            LogEvent(nLine, "Router: no router is configured; nothing was switched.", 1);
    }
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandRouter::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    // The lists come from router 0 whatever router the line stores. Without that router both are
    // empty, so nothing can be selected and the stored numbers stay.
    const std::vector<std::string>* pInputs = RouterNames(m_device, 0, true);
    const std::vector<std::string>* pOutputs = RouterNames(m_device, 0, false);
    CCommandRouterDlg dialog(m_nRouter, m_nInput, m_nOutput, pInputs ? *pInputs : std::vector<std::string>{},
                             pOutputs ? *pOutputs : std::vector<std::string>{});
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // A selection of -1 means no choice was made: an input of 20 against 16 names opens
    // unselected, and OK leaves it at 20.
    if (dialog.m_nRouterSel >= 0)
        m_nRouter = dialog.m_nRouterSel;
    if (dialog.m_nInputSel >= 0)
        m_nInput = dialog.m_nInputSel;
    if (dialog.m_nOutputSel >= 0)
        m_nOutput = dialog.m_nOutputSel;
    // Remembers the merged values rather than the raw selections, so -1 does not get into new
    // lines from here.
    LastRoute() = {m_nRouter, m_nInput, m_nOutput};
    return 1;
}

void CCommandRouter::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("%d: In: %s, Out: %s", m_nRouter + 1,
                        EndName(RouterNames(m_device, m_nRouter, true), m_nInput, "Input"),
                        EndName(RouterNames(m_device, m_nRouter, false), m_nOutput, "Output"));
}

int CCommandRouter::ReadOldRecord(std::span<const uint8_t>, int&)
{
    // Nothing of the line is in a legacy record.
    return 0;
}

int CCommandRouter::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // Reserves the record's space without putting the route in it; FitsOldRecord returns false for
    // that reason.
    ReserveOldRecord(buffer, position);
    return 1;
}

int CCommandRouter::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // An item absent from the record leaves its number at 0, the first entry.
    m_nRouter = m_nInput = m_nOutput = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // Maps the tag to its member. An unknown tag gives nullptr and is reported as not handled
        // before anything is read from the field.
        int* pValue = tag == kTagRouter ? &m_nRouter : tag == kTagInput ? &m_nInput : tag == kTagOutput ? &m_nOutput : nullptr;
        if (!pValue)
            return false;
        *pValue = ReadBufferInt(field, at);
        return true;
    });
    return 1;
}

int CCommandRouter::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    // The numbers are stored as integers, zero-based, under the tags ReadTaggedRecord looks for.
    PutTaggedInt(buffer, position, kTagRouter, m_nRouter);
    PutTaggedInt(buffer, position, kTagInput, m_nInput);
    PutTaggedInt(buffer, position, kTagOutput, m_nOutput);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// Members are initialized in the order the class declares them, so the sizes are read before the
// vectors are moved from. Declaring the lists ahead of the selections would make the sizes come
// from emptied vectors. The router list counts as one entry, so any stored router but 0 opens
// unselected.
CCommandRouterDlg::CCommandRouterDlg(int nRouter, int nInput, int nOutput, std::vector<std::string> inputs,
                                     std::vector<std::string> outputs)
    : CCommandDlg(IDD, "Router Command Parameters"), m_nRouterSel(SelectionOf(nRouter, 1)),
      m_nInputSel(SelectionOf(nInput, inputs.size())), m_nOutputSel(SelectionOf(nOutput, outputs.size())),
      m_inputs(std::move(inputs)), m_outputs(std::move(outputs))
{
}
