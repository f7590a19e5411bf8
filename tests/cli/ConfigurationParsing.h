#pragma once

#include <optional>
#include <string>

// The file a convolver configuration plays, read by the players' own
// readers: libyaml (CamillaDSP reads YAML with a translation of it) for the
// CamillaDSP configuration's Conv filter ("filters: response: parameters:
// filename:"), PipeWire's own SPA JSON reader for the filter-chain's first node
// ("context.modules[0].args.filter.graph.nodes[0].config.filename"). Nothing,
// with why in problem, when the reader refuses the text or the entry is not
// there.
std::optional<std::string> camillaDspFilename (const std::string& configuration, std::string& problem);
std::optional<std::string> pipeWireFilename (const std::string& configuration, std::string& problem);
