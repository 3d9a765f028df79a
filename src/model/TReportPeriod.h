#pragma once

namespace zepora::model {

// The period of an account report as the user chose it: whole days. The report prints the dates; the
// queries run to the last moment of the last day, so that day's trades and fund movements are in.
struct TReportPeriod {
    double StartDate = 0; // the first day at 00:00 (the report variable "startdt")
    double EndDate = 0;   // the last day at 00:00 (the report variable "enddt")

    double QueryStart() const { return StartDate; }
    // 23:59:59.999 of the last day.
    double QueryEnd() const { return EndDate + (kMsPerDay - 1) / kMsPerDay; }

    static constexpr double kMsPerDay = 86400000.0;
};

} // namespace zepora::model
