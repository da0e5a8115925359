// Where a zip's members lie, read from the zip's own directory before anything is inflated. A zip
// whose members overlap one another or its central directory (each member's data running over
// the next members' headers into one shared block) unpacks the same bytes once for every member:
// a few kilobytes become gigabytes. No tool that writes zips makes one.
#pragma once

// Whether the zip open at fd holds members whose stored data overlaps another member's, or the
// central directory. False too when the file shows no zip directory that hangs together (a 7z,
// a zip cut short): the archive's reader then says what is wrong with it.
bool ZipMembersOverlap(int fd);
