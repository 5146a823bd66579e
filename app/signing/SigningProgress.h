#pragma once
// What the signing procedure tells the final page while it runs: the mark
// of each progress row (by the row's control number: 1203 certificate
// status, 1204 authentication of the file, 1205 signature, 1206 time stamp,
// 1207 saving, 1122 sending), the failures it shows as numbered messages
// with the engine's code ("... nº%d"), and the end of each step (the page
// repaints and pauses briefly there).

namespace signing {

enum class Mark { Pending, Done, Failed };

class SigningProgress {
public:
    virtual ~SigningProgress() = default;
    virtual void SetMark(int row, Mark mark) = 0;
    virtual void ReportError(int message, int code) = 0;
    virtual void StepDone() {}
};

} // namespace signing
