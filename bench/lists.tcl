proc one_round {n seedname} {
  upvar $seedname seed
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
    set i [expr {$i + 7}]
  }
  return [expr {$sum + [llength $sorted] + [lindex $sorted 0] + [lindex $sorted end]}]
}
proc lists {rounds n} {
  set seed 7
  set total 0
  set r 0
  while {$r < $rounds} {
    set total [expr {$total + [one_round $n seed]}]
    incr r
  }
  return $total
}
puts "lists [lists 300 5000]"
