# Run by the web build (cmake -P): cuts FONT (the CJK face) down to the characters of every
# text file under TEXTS, plus printable ASCII and the typographic marks the texts may use, and
# copies LATIN beside it, into OUT.
file(MAKE_DIRECTORY ${OUT})
set(chars " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~…—–‘’“”·•×÷、。，：；！？（）《》【】「」『』")
foreach(dir ${TEXTS})
  file(GLOB_RECURSE files ${dir}/*)
  foreach(f ${files})
    file(READ ${f} text)
    string(APPEND chars "${text}")
  endforeach()
endforeach()
file(WRITE ${OUT}/characters.txt "${chars}")
execute_process(COMMAND ${PYFTSUBSET} ${FONT} --font-number=0 --text-file=${OUT}/characters.txt
                        --output-file=${OUT}/wqy-microhei-web.ttf --layout-features=* --no-hinting
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pyftsubset failed on ${FONT}: ${err}")
endif()
file(REMOVE ${OUT}/characters.txt)
file(COPY ${LATIN} DESTINATION ${OUT})
