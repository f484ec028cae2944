# The rows of the floor tables of include_rules.cmake and link_graph.cmake:
# "NAME|ALLOWED ALLOWED ...", the allowed part possibly empty.

# Sets `name_out` to the row's name and `allowed_out` to the list of what it
# allows.
function(zq_rule_row row name_out allowed_out)
  string(FIND "${row}" "|" bar)
  string(SUBSTRING "${row}" 0 ${bar} name)
  math(EXPR rest "${bar} + 1")
  string(SUBSTRING "${row}" ${rest} -1 allowed)
  string(REPLACE " " ";" allowed "${allowed}")
  set(${name_out} ${name} PARENT_SCOPE)
  set(${allowed_out} "${allowed}" PARENT_SCOPE)
endfunction()

# The names of all rows, in order.
function(zq_rule_names rows out)
  set(names "")
  foreach(row ${${rows}})
    zq_rule_row("${row}" name allowed)
    list(APPEND names ${name})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
