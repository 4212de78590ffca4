# The level editor from the command line: a returning player's headless run goes through the normal
# start-up to the main menu, opens the editor scene from it on the template level and writes no
# track file. cmake -DEXE=... -DWORK=... -P level_editor.cmake
set(profile [=[{"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": 1, "selectedLevelIndex": 1}]=])
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/data/Player/PlayerData.txt" "${profile}")
execute_process(COMMAND "${EXE}" --headless --scene LevelEditor --seconds 20 --data-dir "${WORK}/data"
                        --log-file "${WORK}/run.log"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "exit ${rc}")
endif()
file(READ "${WORK}/run.log" log)
# In this order: the start-up reaches the menu, the menu switches to the editor, the editor shows.
set(at 0)
foreach(step "active scene is 'MainMenu'" "Switching to scene LevelEditor" "active scene is 'LevelEditor'"
             "LevelEditorViewController: editing \"TEMPLATE\", [0-9]+ / 100 pieces")
  string(SUBSTRING "${log}" ${at} -1 rest)
  if(NOT rest MATCHES "${step}")
    message(FATAL_ERROR "the log lacks '${step}' after what came before:\n${log}")
  endif()
  string(FIND "${rest}" "${CMAKE_MATCH_0}" found)
  math(EXPR at "${at} + ${found}")
endforeach()
if(log MATCHES "Rider spawned")
  message(FATAL_ERROR "the editor spawned a rider before any test run:\n${log}")
endif()
file(GLOB written "${WORK}/data/Tracks/*")
if(written)
  message(FATAL_ERROR "the editor wrote track files without a save: ${written}")
endif()
message(STATUS "the level editor opened on the template")
