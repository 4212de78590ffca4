# Two headless races of Level_1_1 with no input, each from a fresh profile that has played the
# tutorial: the assembled rider reaches the finish line and both store the same finish time, to the
# digit. cmake -DEXE=... -DWORK=... -P level_finish.cmake
set(profile [=[{"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": 1, "selectedLevelIndex": 1}]=])

set(times "")
foreach(run 1 2)
  set(dir "${WORK}/run${run}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/Player/PlayerData.txt" "${profile}")
  execute_process(COMMAND "${EXE}" --headless --seconds 180 --data-dir "${dir}" --scene Level_1_1
                          --log-file "${dir}/run.log"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "run ${run}: exit ${rc}")
  endif()
  file(READ "${dir}/run.log" log)
  if(NOT log MATCHES "Race won in")
    message(FATAL_ERROR "run ${run}: the rider did not reach the finish line:\n${log}")
  endif()
  file(READ "${dir}/Player/PlayerData.txt" saved)
  if(NOT saved MATCHES "\"levelIdentifier\": *1,[^}]*\"fastestTime\": *([0-9.eE+-]+)")
    message(FATAL_ERROR "run ${run}: no finish time stored for level 1:\n${saved}")
  endif()
  list(APPEND times "${CMAKE_MATCH_1}")
endforeach()
list(GET times 0 first)
list(GET times 1 second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two races stored different finish times: ${first} and ${second}")
endif()
message(STATUS "both races finished in ${first} s")

# Level_2_30 on the kayak catches up with its waiting ghost and knocks it away along a curve drawn
# from the clock-seeded generator: five races side by side must still store the same finish time.
set(profile [=[{"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Max"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Kayak"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Max"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Kayak", "statOneUpgradeCounter": 7,
   "statTwoUpgradeCounter": 8, "statThreeUpgradeCounter": 8}]},
 "selectedWorldIndex": 2, "selectedLevelIndex": 30}]=])
set(commands "")
foreach(run 1 2 3 4 5)
  set(dir "${WORK}/knock${run}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/Player/PlayerData.txt" "${profile}")
  list(APPEND commands COMMAND "${EXE}" --headless --seconds 200 --data-dir "${dir}" --scene Level_2_30
                      --log-file "${dir}/run.log")
endforeach()
# The commands of one call run at the same time.
execute_process(${commands} RESULTS_VARIABLE rcs OUTPUT_QUIET ERROR_QUIET TIMEOUT 600)
set(times "")
foreach(run 1 2 3 4 5)
  math(EXPR i "${run} - 1")
  list(GET rcs ${i} rc)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "Level_2_30 run ${run}: exit ${rc}")
  endif()
  file(READ "${WORK}/knock${run}/Player/PlayerData.txt" saved)
  if(NOT saved MATCHES "\"levelIdentifier\": *30,[^}]*\"fastestTime\": *([0-9.eE+-]+)")
    message(FATAL_ERROR "Level_2_30 run ${run}: no finish time stored:\n${saved}")
  endif()
  list(APPEND times "${CMAKE_MATCH_1}")
endforeach()
list(REMOVE_DUPLICATES times)
list(LENGTH times distinct)
if(NOT distinct EQUAL 1)
  message(FATAL_ERROR "the races of Level_2_30 stored different finish times: ${times}")
endif()
message(STATUS "the five races of Level_2_30 finished in ${times} s")
