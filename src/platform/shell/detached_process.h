#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brovix::shell {

/// The first executable file called `program` in a folder of PATH, as a
/// command interpreter would find it; empty when there is none.
std::string findOnPath(std::string_view program);

/// Where a detached program's output and error output go.
enum class Output { Shared, Discarded };

/// Starts `program` (a path) with `arguments`, detached: in a session of its
/// own, not waited for, leaving no child behind, and without a command
/// interpreter in between, so nothing in the arguments is interpreted.
/// Its output and error output are ours unless `output` discards them.
/// Returns empty when it was started, else why not.
std::string startDetached(const std::string& program, const std::vector<std::string>& arguments,
                          Output output = Output::Shared);

} // namespace brovix::shell
