/*
 * Finds the file name a generated convolver configuration points to, by walking the parsed text
 * down a fixed path of keys. The YAML walk follows node pointers within a loaded document; the SPA
 * JSON walk moves a stack of iterators forward through the text and cannot go back. Both return a
 * copy of the name, or nothing with a reason in problem, which is left untouched on success.
 */
#include "ConfigurationParsing.h"

#include <spa/utils/json.h>
#include <yaml.h>

#include <initializer_list>
#include <vector>

namespace
{
// Returns null for a null or non-mapping node, so calls can be chained and checked once at the
// end. The result belongs to the document and dies with it.
yaml_node_t* valueAt (yaml_document_t& document, yaml_node_t* mapping, const std::string& key)
{
    if (mapping == nullptr || mapping->type != YAML_MAPPING_NODE)
        return nullptr;

    for (auto* pair = mapping->data.mapping.pairs.start; pair < mapping->data.mapping.pairs.top; ++pair)
    {
        auto* name = yaml_document_get_node (&document, pair->key);

        if (name != nullptr && name->type == YAML_SCALAR_NODE
            && std::string (reinterpret_cast<const char*> (name->data.scalar.value), name->data.scalar.length) == key)
            return yaml_document_get_node (&document, pair->value);
    }

    return nullptr;
}

// Moves the iterator of an object (entered) to the value of key.
bool seekKey (spa_json& object, const char* key)
{
    char name[256];

    while (spa_json_get_string (&object, name, sizeof (name)) > 0)
    {
        if (std::string (name) == key)
            return true;

        // Skips the value (a container's inside is skipped by the next call).
        const char* value = nullptr;

        // The value must be stepped over, or it would be read as the next key: in "a = b b = c", a
        // search for b would stop at the value of a.
        if (spa_json_next (&object, &value) <= 0)
            return false;
    }

    return false;
}
} // namespace

std::optional<std::string> camillaDspFilename (const std::string& configuration, std::string& problem)
{
    yaml_parser_t parser;
    yaml_parser_initialize (&parser);
    // The parser keeps a pointer to this text, so configuration must outlive it.
    yaml_parser_set_input_string (&parser, reinterpret_cast<const unsigned char*> (configuration.data()), configuration.size());
    yaml_document_t document;
    std::optional<std::string> filename;

    if (yaml_parser_load (&parser, &document) == 0)
    {
        // Copied before the parser is deleted, which clears its fields. The document needs no
        // deletion when loading fails.
        problem = std::string ("libyaml: ") + (parser.problem != nullptr ? parser.problem : "no document");
        yaml_parser_delete (&parser);
        return std::nullopt;
    }

    auto* node = yaml_document_get_root_node (&document);

    for (const auto* key : { "filters", "response", "parameters", "filename" })
        node = valueAt (document, node, key);

    // An empty text loads without a root node, so it also ends up in the branch below.
    if (node != nullptr && node->type == YAML_SCALAR_NODE)
        filename = std::string (reinterpret_cast<const char*> (node->data.scalar.value), node->data.scalar.length);
    else
        problem = "no filters.response.parameters.filename scalar";

    yaml_document_delete (&document);
    yaml_parser_delete (&parser);
    return filename;
}

std::optional<std::string> pipeWireFilename (const std::string& configuration, std::string& problem)
{
    // Entered iterators point back to their parents, so they stay in a fixed array. The seven
    // enters below reach levels[7].
    spa_json levels[9];
    spa_json_init (&levels[0], configuration.data(), configuration.size());
    auto depth = 0;

    const auto enter = [&] (bool array)
    {
        const auto entered = (array ? spa_json_enter_array (&levels[depth], &levels[depth + 1]) : spa_json_enter_object (&levels[depth], &levels[depth + 1])) > 0;
        depth += entered ? 1 : 0;
        return entered;
    };

    // The order is the path itself: && stops at the first missing step, and entering an object
    // right after an array takes its first element.
    const auto found = seekKey (levels[0], "context.modules") && enter (true) && enter (false) && seekKey (levels[depth], "args") && enter (false)
                       && seekKey (levels[depth], "filter.graph") && enter (false) && seekKey (levels[depth], "nodes") && enter (true) && enter (false)
                       && seekKey (levels[depth], "config") && enter (false) && seekKey (levels[depth], "filename");

    if (! found)
    {
        problem = "SPA JSON: no context.modules[0].args.filter.graph.nodes[0].config.filename";
        return std::nullopt;
    }

    // The decoded string is no longer than the text it came from, plus its terminator.
    std::vector<char> value (configuration.size() + 1);

    if (spa_json_get_string (&levels[depth], value.data(), static_cast<int> (value.size())) <= 0)
    {
        problem = "SPA JSON: the filename is not a string it reads";
        return std::nullopt;
    }

    return std::string (value.data());
}
