# Run after the framework writes the LV2 bundle's dsp.ttl (-Dttl=FILE): marks
# the plug-in's second input group as the main input's sidechain and its
# ports as sidechain ports, which the framework's generator does not write.
# Hosts then route a sidechain into them instead of taking them for more
# main inputs. A generated file that does not read as expected stops the
# build rather than shipping a bundle without the marks.

file(READ "${ttl}" text)

set(group_line "\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;\n")
set(port_line "\t\tpg:group plug:input_group_2 ;\n")

string(FIND "${text}" "${group_line}" group_at)
string(FIND "${text}" "${port_line}" port_at)

if(group_at EQUAL -1 OR port_at EQUAL -1)
    message(FATAL_ERROR "${ttl} has no sidechain group or ports to mark")
endif()

string(REPLACE "${group_line}" "\ta pg:InputGroup ;\n\tpg:sideChainOf plug:input_group_1 ;\n\tlv2:name \"Sidechain\" ;\n" text "${text}")
string(REPLACE "${port_line}" "${port_line}\t\tlv2:portProperty lv2:isSideChain ;\n" text "${text}")

file(WRITE "${ttl}" "${text}")
