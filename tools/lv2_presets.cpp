// Writes the LV2 bundle's factory presets from the one preset table: presets.ttl with each
// preset's label and its port values, and the bundle's manifest, the template's text
// followed by one entry per preset. Mix and output are left out, so that hosts applying a
// preset leave them as they are.
//   lv2_presets MANIFEST_TEMPLATE BUNDLE_DIR PLUGIN_URI... [--studio PLUGIN_URI...]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "c_number.h"
#include "lv2_ports.h"
#include "presets.h"

namespace {

// The fewest decimals (at least one) that read back as the same double, with a decimal
// point in any locale. A decimal, not an integer, so that lilv hands every value to hosts
// as a float, the type of a control port.
std::string number(double v) {
    char text[64];
    for (int decimals = 1; decimals <= 9; ++decimals) {
        tarnel::printC(text, sizeof text, "%.*f", decimals, v);
        if (tarnel::parseC(text) == v) break;
    }
    return text;
}

std::string presetUri(const std::string& firstPlugin, const FactoryPreset& p) {
    return firstPlugin + "/presets#" + p.key;
}

std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

// One group of editions: the presets that apply to them, written into both files.
struct Group {
    std::vector<std::string> plugins;
    int presetCount;
    bool designs;  // the group's editions have the plate ports
};

void writeGroup(const Group& g, std::ostream& manifest, std::ostream& presets) {
    std::string appliesTo;
    for (const std::string& uri : g.plugins) appliesTo += (appliesTo.empty() ? "<" : " , <") + uri + ">";
    for (int i = 0; i < g.presetCount; ++i) {
        const FactoryPreset& p = PRESETS[i];
        const std::string uri = presetUri(g.plugins[0], p);
        manifest << "\n<" << uri << ">\n    a pset:Preset ;\n    lv2:appliesTo " << appliesTo
                 << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
        presets << "\n<" << uri << ">\n    a pset:Preset ;\n    lv2:appliesTo " << appliesTo << " ;\n"
                << "    rdfs:label " << quoted(p.name) << " ;\n"
                << "    rdfs:comment " << quoted(p.description) << " ;\n"
                << "    lv2:port [\n        lv2:symbol \"decay\" ;\n        pset:value " << number(p.decay)
                << "\n    ] , [\n        lv2:symbol \"bass_cut\" ;\n        pset:value " << number(p.bassCut)
                << "\n    ] , [\n        lv2:symbol \"predelay\" ;\n        pset:value " << number(p.preDelay);
        if (g.designs)  // the classic plate for a preset without a design
            for (int k = 0; k < DESIGN_VALUES; ++k)
                presets << "\n    ] , [\n        lv2:symbol \"" << PLATE_PORT_SYMBOLS[k] << "\" ;\n        pset:value "
                        << number(p.design ? p.design[k] : PD[PARAM_COUNT + k].def);
        presets << "\n    ] .\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lv2_presets MANIFEST_TEMPLATE BUNDLE_DIR PLUGIN_URI... [--studio PLUGIN_URI...]\n");
        return 2;
    }
    const std::string bundle = argv[2];
    // The classic editions have the classic plate's presets; Studio's all of them, with
    // the plate's design.
    Group classic{{}, CLASSIC_PRESET_COUNT, false}, studio{{}, PRESET_COUNT, true};
    Group* into = &classic;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--studio")
            into = &studio;
        else
            into->plugins.push_back(argv[i]);
    }
    if (classic.plugins.empty()) {
        std::fprintf(stderr, "lv2_presets: no plug-in URI\n");
        return 2;
    }

    std::ifstream templ(argv[1]);
    std::stringstream manifest;
    manifest << templ.rdbuf();
    if (!templ) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    manifest << "\n# The factory presets (presets.ttl holds their values).\n";
    std::ostringstream presets;
    presets << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
               "# Each preset sets the plate alone (decay, bass cut, pre-delay, and in Studio the plate's\n"
               "# design): mix and output stay as the user set them.\n";
    writeGroup(classic, manifest, presets);
    if (!studio.plugins.empty()) writeGroup(studio, manifest, presets);
    std::ofstream(bundle + "/manifest.ttl") << manifest.str();
    std::ofstream(bundle + "/presets.ttl") << presets.str();

    return 0;
}
