// Compiled from inside one folder's library to learn whether that folder may
// include the header named by the build.
#include QUILLMATCH_PROBE_HEADER
