proc lists {n} {
  set seed 7
  set l {}
  set i 0
  while {$i < $n} {
    set seed [expr {($seed * 1103515245 + 12345) % 2147483648}]
    lappend l [expr {$seed % 100000}]
    incr i
  }
  set sorted [lsort -integer $l]
  set sum 0
  set i 0
  while {$i < $n} {
    set sum [expr {$sum + [lindex $sorted $i]}]
    set i [expr {$i + 97}]
  }
  return "[llength $sorted] $sum [lindex $sorted 0] [lindex $sorted end]"
}
puts "lists [lists 200000]"
