#pragma once

#include "core/Bytes.h"
#include "session/TAppDM.h"
#include "session/TReportData.h"
#include "support/TestFrameServer.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace zepora::test {

// A controller whose trading service talks to a scripted loopback server, with a session filled by
// hand: two products (XAUUSD 黄金: DAmount 100, pip 0.01; XAGUSD 白银: DAmount 5000, pip 0.001),
// the account, the root company, three open positions and two pending orders. The server answers
// the fund summary, history and fund queries with records given below (out of time order).
class ReportSession {
public:
    static constexpr double kDay = 45000; // 2023-03-15
    static constexpr std::int16_t kFundSumms = 6001, kFunds = 6003, kHistory = 6022, kDone = 101;

    ReportSession();
    bool ok() const { return m_ok; }

    // Replaces the answer to a command: the answer's command and payload.
    void answer(std::int16_t command, std::int16_t answerCommand, const core::Bytes& payload);
    // Answers a command with a refusal (101 with a result code).
    void refuse(std::int16_t command);
    // The request bodies the server got for a command (tag and command included).
    std::vector<core::Bytes> requests(std::int16_t command) const;

    session::TReportData gather(session::TReportKind kind, bool* answered = nullptr);

    TestFrameServer server;
    QTemporaryDir dir;
    std::unique_ptr<session::TAppDM> dm;

private:
    void seedSession();
    std::map<std::int16_t, std::pair<std::int16_t, core::Bytes>> m_script;
    bool m_ok = false;
};

// The payload of the fund summary, history and fund answers the session starts with.
core::Bytes FundSummaryRecords();
core::Bytes HistoryRecords();
core::Bytes FundRecords();

// The note of a section whose data could not be fetched, and UTF-8 literals as texts.
inline const QString kNote = QString::fromUtf8("此部分数据未能取得");
inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Where the shipped report layouts are in the source tree.
QString ShippedLayoutDir();

} // namespace zepora::test
