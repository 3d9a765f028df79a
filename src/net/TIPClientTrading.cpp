/*
 * Runs tagged requests and server pushes over one connection using a fixed pool of slots.
 * SendRequest claims a free slot and sends a body made of the slot's tag, the command and the
 * payload. It then waits, while dispatching events, until DoClientRevData finds an in-use slot
 * with the incoming tag, stores the answer there and wakes the waiter. Bodies matching no waiting
 * slot are logged and dropped when their released slot asked for that; otherwise they go to
 * OnPushData. ProbeServer points the link at another address for the length of one probe request
 * and then restores it.
 */
#include "net/TIPClientTrading.h"

#include "core/DebugLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace zepora::net {

TIPClientTrading::TIPClientTrading(QObject* owner) : TIPClientBase(owner)
{
    // The server only echoes a tag; distinct non-zero values that differ from link to link (like
    // the handles they stand for) keep an answer meant for an earlier link from waking a request.
    for (;;) {
        // Tags run base, base+8, up to base+792, so they stay distinct even when the addition
        // wraps; the loop draws again if any tag is 0, because 0 marks untagged frames.
        const std::uint32_t base = QRandomGenerator::global()->generate();
        bool zero = false;
        for (int i = 0; i < kSlotCount; ++i) {
            m_slots[std::size_t(i)].tag = base + std::uint32_t(i) * 8u;
            zero = zero || m_slots[std::size_t(i)].tag == 0;
        }
        if (!zero)
            break;
    }
}

// Searches round-robin from just after the last slot handed out, so the most recently claimed slot
// is tried last. Nested requests each get their own slot because busy slots are skipped.
int TIPClientTrading::FindFreeSlot()
{
    // The slot at the cursor is skipped in both passes.
    for (int i = m_cursor + 1; i < kSlotCount; ++i) {
        if (!m_slots[std::size_t(i)].inUse)
            return m_cursor = i;
    }
    for (int i = 0; i < m_cursor; ++i) {
        if (!m_slots[std::size_t(i)].inUse)
            return m_cursor = i;
    }
    core::WriteLog("!!! Error TIPClientTrading Message pool to small");
    return -1;
}

int TIPClientTrading::FindSlotByTag(std::uint32_t tag) const
{
    // Only in-use slots match, so an answer arriving after its request has returned falls through
    // to the late-answer or push path.
    for (int i = 0; i < kSlotCount; ++i) {
        if (m_slots[std::size_t(i)].tag == tag && m_slots[std::size_t(i)].inUse)
            return i;
    }
    return -1;
}

int TIPClientTrading::lateSlotByTag(std::uint32_t tag) const
{
    // Matches released slots whose last request asked to drop late answers; the flag stays set
    // until the slot is claimed again.
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot& s = m_slots[std::size_t(i)];
        if (s.tag == tag && !s.inUse && s.dropLate)
            return i;
    }
    return -1;
}

core::Bytes TIPClientTrading::buildBody(std::uint32_t tag, std::int16_t command, const char* payload, int len) const
{
    core::Bytes body;
    body.reserve(std::size_t(kHeaderLength + std::max(len, 0)));
    // For tag 0x01020304 and command 7 the body starts 04 03 02 01 07 00, followed by the payload;
    // a negative len adds no payload.
    core::putLE32(body, std::int32_t(tag));
    core::putLE16(body, command);
    if (payload && len > 0)
        body.append(payload, std::size_t(len));
    return body;
}

bool TIPClientTrading::SendRequest(std::int16_t Command, const char* Payload, int PayloadLen, int& AnswerLen,
                                   const char*& AnswerData, std::int16_t& AnswerCommand, bool dropLateAnswer)
{
    AnswerCommand = 0;
    AnswerLen = 0;
    AnswerData = nullptr;
    // Tries a single connect; if that fails, the request returns false.
    if (!IsConnected())
        SetConnected(true);
    if (!IsConnected())
        return false;
    const int index = FindFreeSlot();
    if (index < 0)
        return false;
    Slot& slot = m_slots[std::size_t(index)];
    slot.inUse = true;
    slot.answered = false;
    slot.dropLate = dropLateAnswer;
    // Clears inUse and answered on every return path, including a send failure and a time-out. The
    // answer buffer is kept, so AnswerData stays readable after return.
    struct Release {
        Slot& s;
        ~Release() { s.inUse = false; s.answered = false; }
    } release{slot};

    if (!sendFrame(buildBody(slot.tag, Command, Payload, PayloadLen))) {
        core::WriteLog("Client.SetDataToSend Error");
        return false;
    }
    // An answer cannot come over a connection that has gone (or been replaced by a reconnection),
    // so the wait ends there instead of running out the time-out.
    const std::uint64_t serial = connectionSerial();
    QCoreApplication::processEvents();
    waitUntil([&] { return slot.answered || !IsConnected() || connectionSerial() != serial; }, RequestTimeout);
    // Reached without an answer on time-out, disconnect or reconnection; the outputs stay 0 and
    // null.
    if (!slot.answered)
        return false;
    // The command sits at byte 4 of the stored body, after the 4-byte tag.
    AnswerCommand = core::getLE16(slot.answer.data() + 4);
    AnswerData = slot.answer.data() + kHeaderLength;
    AnswerLen = int(slot.answer.size()) - kHeaderLength;
    return true;
}

bool TIPClientTrading::PostRequest(std::int16_t Command, const char* Payload, int PayloadLen)
{
    if (!IsConnected())
        SetConnected(true);
    if (!IsConnected())
        return false;
    return sendFrame(buildBody(0, Command, Payload, PayloadLen));
}

void TIPClientTrading::DoClientRevData(const char* data, int len)
{
    if (len < kHeaderLength) {
        if (len > 0)
            core::WriteLog("TIPClientTrading.DoClientRevData Failed body of " + std::to_string(len) +
                           " bytes dropped");
        return;
    }
    const auto tag = static_cast<std::uint32_t>(core::getLE32(data));
    // Tag 0 is never looked up, so posts and untagged server frames always reach OnPushData.
    const int index = tag != 0 ? FindSlotByTag(tag) : -1;
    if (index >= 0) {
        Slot& slot = m_slots[std::size_t(index)];
        slot.answer.assign(data, std::size_t(len));
        slot.answered = true;
        wakeWaiters();
    } else if (const int late = tag != 0 ? lateSlotByTag(tag) : -1; late >= 0) {
        core::WriteLog("TIPClientTrading late answer of command " + std::to_string(core::getLE16(data + 4)) +
                       " dropped");
    } else if (OnPushData) {
        OnPushData(*this, core::getLE16(data + 4), data + kHeaderLength, len - kHeaderLength);
    }
    // The base class sees every body, whether it was an answer, a dropped late answer or a push.
    TIPClientBase::DoClientRevData(data, len);
}

bool TIPClientTrading::ProbeServer(const std::string& Host, int Port, std::uint32_t& ElapsedMs)
{
    if (Host.empty() || Port == 0)
        return false;
    const std::string savedHost = RemoteHost;
    const int savedPort = RemotePort;
    // Drops any current connection so the next connect goes to the probe address.
    SetConnected(false);
    setTimeout(1);
    RemoteHost = Host;
    RemotePort = Port;
    bool ok = false;
    try {
        SetConnected(true);
        if (IsConnected()) {
            QElapsedTimer clock;
            clock.start();
            const core::Bytes zeros(kProbePayloadLength, '\0');
            int answerLen = 0;
            const char* answer = nullptr;
            std::int16_t answerCommand = 0;
            ok = SendRequest(kProbeCommand, zeros.data(), int(zeros.size()), answerLen, answer, answerCommand) &&
                 answerCommand == kProbeCommand;
            // ElapsedMs is only written when the connect succeeded; it covers the send and the
            // wait, even a failed one.
            ElapsedMs = std::uint32_t(clock.elapsed());
        }
    } catch (const std::exception& e) {
        core::WriteLog(std::string("TIPClientTrading.ProbeServer Failed ") + e.what());
        ok = false;
    }
    // Whatever the outcome, the link ends disconnected and points back at its own address.
    SetConnected(false);
    RemoteHost = savedHost;
    RemotePort = savedPort;
    return ok;
}

} // namespace zepora::net
