/*
 * Runs one index pass at a time on its own thread and carries the pass's status lines and finished
 * list back to the caller. Start clears the abort flag and launches Run, which stores the list and
 * only then drops m_bBusy, so a caller that sees the worker idle finds the list ready for
 * TakeResult. Status lines and result have separate mutexes.
 */
#include "library/CFileSelectWorker.h"

void CFileSelectWorker::CStatusLines::SetLine1(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_strLine1 = text;
}

void CFileSelectWorker::CStatusLines::SetLine2(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_strLine2 = text;
}

std::string CFileSelectWorker::CStatusLines::Line(int n) const
{
    std::lock_guard lock(m_mutex);
    return n == 1 ? m_strLine1 : m_strLine2;
}

CFileSelectWorker::CFileSelectWorker(CAudioFileHeaderCache& cache) : m_index(cache, m_bAbort)
{
    m_index.SetStatusLines(&m_lines);
}

CFileSelectWorker::~CFileSelectWorker()
{
    RequestAbort();
    Wait();
}

bool CFileSelectWorker::Start(const FILE_SELECT_REQUEST& request, bool bRefresh)
{
    if (m_bBusy)
        return false;
    // m_bBusy is the last thing Run clears, so this join is brief.
    Wait(); // the thread of the pass before has ended its work; collect it
    m_bAbort = false;
    m_bBusy = true;
    // The request is captured by copy, so the caller's object may go away while the pass runs.
    m_thread = std::jthread([this, request, bRefresh] { Run(request, bRefresh); });
    return true;
}

void CFileSelectWorker::Run(FILE_SELECT_REQUEST request, bool bRefresh)
{
    std::unique_ptr<FILE_SELECT_LIST> list = bRefresh ? m_index.RefreshIndex(request) : m_index.ShowIndex(request);
    {
        std::lock_guard lock(m_resultMutex);
        m_pResult = std::move(list);
    }
    // A stop asked for now concerns a pass that is over.
    m_bAbort = false;
    m_bBusy = false;
}

void CFileSelectWorker::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<FILE_SELECT_LIST> CFileSelectWorker::TakeResult()
{
    // Moving out leaves m_pResult null, so a second call returns null until another pass ends.
    std::lock_guard lock(m_resultMutex);
    return std::move(m_pResult);
}

std::string CFileSelectWorker::GetStatusLine1() const
{
    return m_lines.Line(1);
}

std::string CFileSelectWorker::GetStatusLine2() const
{
    return m_lines.Line(2);
}
