# The floors of the windows include only downwards: ui/ nothing of config/ or app/, config/
# nothing of app/. Run before those libraries build (cmake -DRAIZ=<source dir> -P this file);
# an include upwards stops the build with the file and the line.
set(regras "ui|config/|app/" "config|app/")
foreach(regra ${regras})
  string(REPLACE "|" ";" partes "${regra}")
  list(GET partes 0 pasta)
  list(SUBLIST partes 1 -1 proibidas)
  file(GLOB fontes "${RAIZ}/${pasta}/*.h" "${RAIZ}/${pasta}/*.cpp")
  foreach(fonte ${fontes})
    foreach(proibida ${proibidas})
      file(STRINGS "${fonte}" linhas REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${proibida}")
      if(linhas)
        message(FATAL_ERROR "${fonte}: ${pasta}/ não pode incluir ${proibida}: ${linhas}")
      endif()
    endforeach()
  endforeach()
endforeach()
