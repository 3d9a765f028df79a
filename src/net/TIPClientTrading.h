#pragma once

#include "core/Bytes.h"
#include "net/TIPClientBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zepora::net {

// The trading link: a request waits for the answer that carries its slot's tag while the server
// pushes other frames on the same connection; pushes, and answers nobody waits for any more, go to
// OnPushData. Waits dispatch events, so requests may nest. Also serves as the server probe.
class TIPClientTrading : public TIPClientBase {
public:
    static constexpr int kSlotCount = 100;
    static constexpr int kHeaderLength = 6;
    static constexpr int kDefaultRequestTimeoutMs = 5000;
    static constexpr std::int16_t kProbeCommand = -1;
    static constexpr int kProbePayloadLength = 1024;

    // Sender, Command, the payload and its length (valid until the handler returns).
    using PushHandler = std::function<void(TIPClientTrading& sender, std::int16_t command, const char* data, int len)>;

    explicit TIPClientTrading(QObject* owner = nullptr);

    PushHandler OnPushData;
    int RequestTimeout = kDefaultRequestTimeoutMs;

    // Sends the request and waits up to RequestTimeout ms for its answer, connecting first when
    // needed. On true AnswerData points at the answer's payload in the slot's buffer, valid until
    // the next answer lands in that slot; on false AnswerCommand and AnswerLen are 0. With
    // dropLateAnswer an answer that arrives after the time-out is dropped (and logged) instead of
    // going to OnPushData, until the slot serves another request.
    bool SendRequest(std::int16_t Command, const char* Payload, int PayloadLen, int& AnswerLen,
                     const char*& AnswerData, std::int16_t& AnswerCommand, bool dropLateAnswer = false);
    // Sends a frame with tag 0 and does not wait; true when it was handed to the socket.
    bool PostRequest(std::int16_t Command, const char* Payload, int PayloadLen);
    // Connects to Host:Port (1 s time-out) and times one echo of command -1; the link's own host
    // and port are put back and the link is left disconnected.
    bool ProbeServer(const std::string& Host, int Port, std::uint32_t& ElapsedMs);

    std::uint32_t slotTag(int slot) const { return m_slots[std::size_t(slot)].tag; }
    bool slotInUse(int slot) const { return m_slots[std::size_t(slot)].inUse; }
    int cursor() const { return m_cursor; }

protected:
    void DoClientRevData(const char* data, int len) override;

private:
    struct Slot {
        std::uint32_t tag = 0;
        bool inUse = false;
        bool answered = false;
        bool dropLate = false; // a late answer to the slot's last request is not a push
        core::Bytes answer; // the whole answer body, tag and command included
    };

    int FindFreeSlot();
    int FindSlotByTag(std::uint32_t tag) const;
    int lateSlotByTag(std::uint32_t tag) const;
    core::Bytes buildBody(std::uint32_t tag, std::int16_t command, const char* payload, int len) const;

    std::array<Slot, kSlotCount> m_slots;
    int m_cursor = 0;
};

} // namespace zepora::net
