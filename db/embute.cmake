# Writes db/schema.sql as a C++ string constant.
file(READ ${ENTRADA} TEXTO)
file(WRITE ${SAIDA} "namespace gerador {\nextern const char* const kEsquemaSql;\nconst char* const kEsquemaSql = R\"ESQUEMA(${TEXTO})ESQUEMA\";\n}\n")
