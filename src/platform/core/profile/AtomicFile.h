// SPDX-License-Identifier: MIT
// Replacing a file whole, so that a reader or a crash sees either the old
// file or the new one and never a part of either. The caller holds the
// writers' lock around both calls.
#pragma once

#include <string>
#include <string_view>

namespace pm::profile {

// Writes contents to a private (0600) temporary file beside target, flushes
// it to disk and renames it over target. Throws ProfileError.
void ReplaceFile(const std::string &target, std::string_view contents);

// Removes the temporaries a killed writer left beside target. Only our own
// names, and only under the lock: a live writer's temporary is never touched.
void RemoveStaleTemporaries(const std::string &target);

}  // namespace pm::profile
