#pragma once

// While alive, counts the operator-new allocations of the thread that made it.
class AllocationCounter
{
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count = 0;

  private:
    long* previous;
};
