#pragma once

class QString;

namespace QKeychain {
class Job;
}

// Runs a keyring job to its end or a time-out of a few seconds (a keyring that
// does not answer counts as absent, so a session without one never stalls).
// Answers whether the job succeeded; a read job's text lands in readText.
// A job that outlives the time-out finishes on its own and deletes itself.
bool runKeyringJob(QKeychain::Job *job, QString *readText = nullptr);
