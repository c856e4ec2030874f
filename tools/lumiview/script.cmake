# How the stand-in browser reads its script (header only), for lumiview and for whatever
# pairs a script's messages with the replies; and the one reader of a whole file that
# lumiview, the host programs and the tools share (refusing a folder or an unreadable file).
add_library(lumiview_script INTERFACE)
target_include_directories(lumiview_script INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)
