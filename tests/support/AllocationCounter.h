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

// The calling thread's next operator-new allocation throws std::bad_alloc (the non-throwing forms give null), as
// when the memory runs out in the middle of a job; the ones after it are served again.
void refuseNextAllocation();
