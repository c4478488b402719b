#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// The regeneration jobs of the maker's REST API, kept in the state (a reset of the devbackend forgets them).
// A job runs for its duration and then holds its result; the devbackend's knob chooses how the next job ends.
class RegenJobs
{
public:
    /// Empty: the job completes without any summary (only a mind map).
    enum class Outcome { Complete, Fail, Stall, Empty };

    /// Starts a job for the transcript lines and template; gives its id.
    static QString start(State &state, const Json &segments, const QString &templateId);
    /// The job's record, or null when there is none.
    static Json *find(State &state, const QString &jobId);
    /// The progress answer of the job at the state's now (the result included once it is done).
    static Json progress(State &state, const Json &job);

    /// How the jobs started from now on end, and how long they run.
    static void setNext(State &state, Outcome outcome, qint64 durationMs);
};

} // namespace devbackend
